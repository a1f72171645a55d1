#pragma once
#define SPLAT_CONCAT_INNER(a, b) a##b
#define SPLAT_CONCAT(a, b) SPLAT_CONCAT_INNER(a, b)
// A name of its own for each use, also when several sources are compiled as one (a unity
// build), where two uses on the same line of different files would otherwise collide.
#define SPLAT_UNIQUE_NAME(prefix) SPLAT_CONCAT(prefix, __COUNTER__)
