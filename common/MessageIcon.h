// The icon of a message box. The message table names one for each text,
// and the UI host shows it.
#pragma once

namespace zxft {

enum class MbIcon { None, Error, Warning, Question };

}  // namespace zxft
