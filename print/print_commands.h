#pragma once
// File > Page Setup and File > Print.
void PageSetupCommand();
void PrintCommand(); // returns when the job has ended
