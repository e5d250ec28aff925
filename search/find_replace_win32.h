#pragma once
// The search engine on the edit control, as the main window and the batch commands reach it.
#include <windows.h>

#include "search/search_engine.h"
#include "shell/find_replace_request_win32.h"

// Entries from window messages into the engine: nothing thrown gets past them (shell/boundary_win32.h).
bool FindOrReplace(FindReplaceRequest* request, bool replace, bool report);
bool ReplaceAll(FindReplaceRequest* request); // always ends returning false
LRESULT HandleFindReplaceMessage(FindReplaceRequest* request);
