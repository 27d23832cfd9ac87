// Unit mv_flashplayer: the player control TmvFlashPlayer, the abstract driver TmvFlashDriver with its
// surfaces and callbacks, the driver choice CreateDriver, the pixel routines shared by the control and
// the drivers, the URL pieces the drivers share, and the embedded movie list. Each concern has its own
// header; this one brings them together with the unit's start-up record, so a unit or program that uses the
// player includes only this.
#pragma once

#include "mv_flash_driver.h"
#include "mv_flash_list.h"
#include "mv_flash_player.h"
#include "mv_units.h"
#include "mv_url_routines.h"

// ---- Unit start-up -----------------------------------------------------------------------------------

// Initialisation: DefaultDriverClass := the base driver class, and TmvFlashPlayer and TmvFlashList join the
// class registry so form data can create them by name. Finalisation undoes both.
extern const TmvUnit mv_flashplayer;
