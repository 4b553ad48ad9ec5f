// Resource ids of the player (player/), shared by its resource script, its code and the exporter,
// which writes an exported program's own icon, version and files under them.
#pragma once

#define IDI_PLAYER 1
// The exported program's files (core/file_bundle.h), an RCDATA resource of this name.
#define PLAYER_FILES_NAME L"TORVALE_FILES"
