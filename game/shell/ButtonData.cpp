#include "game/shell/ButtonData.h"

// A plain record: everything is in the header; this file keeps it compiled with the rest.
