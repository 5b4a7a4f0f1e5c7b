#pragma once
// Stand-ins for SDL's Android calls, so the phone's platform file runs on the host: the files folder
// SDL would report (empty: SDL has none) and no Java activity.
#include <string>

namespace capytest {

void SetAndroidFilesFolder(std::string folder);

}  // namespace capytest
