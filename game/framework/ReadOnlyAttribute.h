#pragma once

// Marks a field that an editor shows read-only. No effect while the game runs; kept so that
// fields carry the same marks as in the design tools.
struct ReadOnlyAttribute {};
