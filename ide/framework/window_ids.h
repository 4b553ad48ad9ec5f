// Ids the main window layer gives meaning to: its bars, its client pane, the status bar's
// indicator panes and the strings it shows. Plain numbers, usable from resource scripts.
#pragma once

#define ID_WINDOW_TOOLBAR 0xE800     // also the command that shows and hides the toolbar
#define ID_WINDOW_STATUS_BAR 0xE801  // also the command that shows and hides the status bar
#define ID_WINDOW_REBAR 0xE804
#define ID_WINDOW_PANE 0xE900  // the client pane between the bars

// The commands of a tool window's placement menu, sent to the tool window.
#define ID_TOOL_FLOAT 0xE910
#define ID_TOOL_DOCK_BOTTOM 0xE911
#define ID_TOOL_DOCK_LEFT 0xE912
#define ID_TOOL_DOCK_RIGHT 0xE913

#define ID_SEPARATOR 0  // the status bar's stretching message pane
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
#define ID_INDICATOR_REC 0xE705

#define IDS_APP_TITLE 0xE000     // caption of the program's message boxes
#define IDS_IDLE_MESSAGE 0xE001   // the message pane's text when nothing is pointed at

// Resource type of a toolbar layout, all WORDs: version (2), the number of image sets, then
// per set the images' size (square, in pixels) and the id of its bitmap, the smallest set
// first; the item count, then one command id per item (0 for a separator). Button i shows
// image i of whichever set the DPI calls for.
#define RT_TOOLBAR_LAYOUT 241
