// Inside the platform layer only: what happens when the display goes away.
#pragma once

#include <string>

// From now on a broken connection to the X server ends the process at once
// with status 1, after one line on standard error that names the display.
void WatchDisplayConnection(const std::string& ApplicationTitle);
