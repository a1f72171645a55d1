/*
 * Applies SPLAT_COMPONENT to RoutePoint, with EnergyItem.h included for the edges' Refs.
 */
#include "game/match/RoutePoint.h"

#include "game/match/EnergyItem.h"

SPLAT_COMPONENT(game::RoutePoint)
