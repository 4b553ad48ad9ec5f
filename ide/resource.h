// Resource and command ids of the IDE, shared by the resource script and the code.
#pragma once

#include "ide/framework/window_ids.h"

// Resources.
#define IDR_MAIN_WINDOW 128  // menu, accelerators, toolbar layout, icon, title string
#define IDD_ABOUTBOX 100
#define IDD_OUTPUT 131
#define IDB_ABOUT_100 132  // the About picture for 100, 150 and 200 % scaling
#define IDB_ABOUT_150 133
#define IDB_ABOUT_200 134
#define IDC_ABOUT_PICTURE 1001
#define IDB_TOOLBAR_16 135  // the toolbar's images of 16, 24 and 32 pixels
#define IDB_TOOLBAR_24 136
#define IDB_TOOLBAR_32 137
#define IDC_OUTPUT_TEXT 1000
#define IDD_FIND 140
#define IDC_FIND_TEXT 1010
#define IDC_REPLACE_TEXT 1011
#define IDC_MATCH_CASE 1012
#define IDC_WHOLE_WORD 1013
#define IDC_WRAP_AROUND 1014
#define IDC_FIND_PREVIOUS 1015
#define IDC_REPLACE 1016
#define IDC_REPLACE_ALL 1017
#define IDD_GOTO_LINE 141
#define IDC_LINE_RANGE 1020
#define IDC_LINE_NUMBER 1021
#define IDD_VARIABLES 142
#define IDC_CALL_STACK 1030
#define IDC_VARIABLES 1031
#define IDC_STATIC (-1)
#define ID_WINDOW_TABS 1040  // the tab strip of the open scripts

// Commands of the menu, the accelerators and the toolbar.
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 32776
#define ID_FILE_EXPORT_PROGRAM 32778
#define ID_FILE_CLOSE 32850
#define ID_FILE_CLOSE_TAB 32851
#define ID_NEXT_TAB 32852
#define ID_PREVIOUS_TAB 32853
#define ID_APP_EXIT 57665
#define ID_EDIT_UNDO 57643
#define ID_EDIT_REDO 57644
#define ID_EDIT_CUT 57635
#define ID_EDIT_COPY 57634
#define ID_EDIT_PASTE 57637
#define ID_EDIT_SELECT_ALL 57642
#define ID_EDIT_FIND 57636
#define ID_EDIT_FIND_NEXT 32820
#define ID_EDIT_FIND_PREVIOUS 32821
#define ID_EDIT_REPLACE 57641
#define ID_EDIT_GOTO_LINE 32822
#define ID_EDIT_TOGGLE_COMMENT 32823
#define ID_VIEW_OUTPUT 32772
#define ID_VIEW_VARIABLES 32827
#define ID_VIEW_WARNINGS 32829
#define ID_VIEW_TOOLBAR ID_WINDOW_TOOLBAR
#define ID_VIEW_STATUS_BAR ID_WINDOW_STATUS_BAR
#define ID_VIEW_ZOOM_IN 32824
#define ID_VIEW_ZOOM_OUT 32825
#define ID_VIEW_ZOOM_NORMAL 32826
#define ID_VIEW_DARK_THEME 32828
#define ID_SCRIPT_RUN 32785
#define ID_SCRIPT_HALT 32792
#define ID_BREAKPOINTS_ENABLE 32786
#define ID_BREAKPOINT_TOGGLE 32787
#define ID_BREAKPOINTS_REMOVE_ALL 32788
#define ID_DEBUG_CONTINUE 32830
#define ID_DEBUG_STEP_OVER 32831
#define ID_DEBUG_STEP_INTO 32832
#define ID_DEBUG_STEP_OUT 32833
#define ID_APP_ABOUT 57664
#define ID_HELP_GUIDE 32840
#define ID_HELP_REFERENCE 32841
#define ID_HELP_WORD 32842
#define ID_FILE_EXAMPLE_FIRST 32900  // the examples take this id and the next 49
#define ID_FILE_MRU_FIRST 57616  // the recent files take this id and the next seven

// The status bar's pane of the warning count; its string sizes the pane.
#define ID_INDICATOR_WARNINGS 32860

// Commands of the output window's context menu, besides Copy and Select All.
#define ID_OUTPUT_CLEAR 32801

// Commands that only have a status text (and for the pane keys, an accelerator).
#define ID_SCRIPT_RUN_CURRENT 32777
#define ID_EDIT_CLEAR 57632
#define ID_EDIT_CLEAR_ALL 57633
#define ID_EDIT_REPEAT 57640
#define ID_WINDOW_SPLIT 57653
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681
