// How many characters each edit the user types into takes: as many as the
// program reads of it, so that no edit holds what is never used. The fields
// are sized in the templates to show that many whole.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "desktop/BrowserIds.h"
#include "desktop/InitDialogIds.h"
#include "desktop/MainWindowIds.h"
#include "platform/UiHost.h"

namespace zxft {

struct FieldLimit {
    int id;
    std::size_t chars;
};

// Sectors per track and heads reach 255; a cylinder count of eight digits
// covers the largest image a 32-bit sector count describes with 8 heads of
// 32 sectors, as a RAW image is measured; start and count are 32-bit.
inline constexpr FieldLimit kMainWindowLimits[] = {
    {mainwin::kSectorsPerTrack, 3}, {mainwin::kHeads, 3},         {mainwin::kCylinders, 8},
    {mainwin::kStartSector, 10},    {mainwin::kSectorCount, 10},
};
// The import takes two characters of each prefix.
inline constexpr FieldLimit kBrowserLimits[] = {
    {browser::kHeaderlessPrefix, 2},
    {browser::kRenamePrefix, 2},
};
// The first data cylinder is taken modulo 256.
inline constexpr FieldLimit kInitDialogLimits[] = {{initdlg::kDataAtEdit, 3}};

template <std::size_t N>
void LimitFields(UiHost& host, const FieldLimit (&limits)[N]) {
    for (const FieldLimit& f : limits) host.LimitText(f.id, f.chars);
}

// A dialog's controller with its edits limited before it starts, for a
// dialog whose controller does not limit them itself.
template <std::size_t N>
class WithFieldLimits : public DialogController {
public:
    WithFieldLimits(DialogController& inner, const FieldLimit (&limits)[N])
        : inner_(inner), limits_(limits) {}
    bool OnInit(UiHost& host) override {
        LimitFields(host, limits_);
        return inner_.OnInit(host);
    }
    bool OnCommand(UiHost& host, int id, int code) override { return inner_.OnCommand(host, id, code); }
    bool OnDeviceChange(UiHost& host) override { return inner_.OnDeviceChange(host); }
    bool UsesProgramColours() const override { return inner_.UsesProgramColours(); }

private:
    DialogController& inner_;
    const FieldLimit (&limits_)[N];
};

}  // namespace zxft
