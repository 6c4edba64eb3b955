// Control, template and text ids of the settings dialog's frame, shared by frame.rc, frame.cpp
// and the pages that enable Apply and Reset or show help (prop_state.h).
#pragma once

#define IDD_FRAME              128

#define IDC_CONNECTIONS        1000
#define IDC_FRAME_APPLY        1009
#define IDC_FRAME_RESET        1010
#define IDC_DELETE             1012
#define IDC_NEW                1032
#define IDC_EDIT               1082
#define IDC_TABS               1094
#define IDC_FRAME_HELPTEXT     1168

#define IDS_DELETE_QUESTION    16
#define IDS_DELETE_CAPTION     17
#define IDS_LIST_COLUMN        26
#define IDS_TAB_CONNECTION     30
#define IDS_TAB_RATES          31
#define IDS_TAB_STATISTICS     32
#define IDS_TAB_ACTIONS        33
#define IDS_TAB_OTHER          34
#define IDS_NO_FUNCTION        145
