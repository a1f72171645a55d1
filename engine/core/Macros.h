#pragma once
#define SPLAT_CONCAT_INNER(a, b) a##b
#define SPLAT_CONCAT(a, b) SPLAT_CONCAT_INNER(a, b)
