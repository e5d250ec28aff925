#pragma once
// File > Open and File > Save As with the encoding and line-ending selectors.
void OpenCommand();
bool SaveAsCommand();
