#include "game/overlays/OverlayContainer.h"
