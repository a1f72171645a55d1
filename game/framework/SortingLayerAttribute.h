#pragma once

// Marks a string field that holds a sorting-layer name, for an editor's display. No effect
// while the game runs.
struct SortingLayerAttribute {};
