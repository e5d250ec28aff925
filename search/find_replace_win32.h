#pragma once
// The search engine on the edit control, as the main window and the batch commands reach it.
#include <windows.h>

#include "app/editor_state.h"

bool FindOrReplace(FindReplaceRequest* request, bool replace, bool report);
bool ReplaceAll(FindReplaceRequest* request); // always ends returning false
LRESULT HandleFindReplaceMessage(FindReplaceRequest* request);
