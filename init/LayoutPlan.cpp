#include "init/LayoutPlan.h"

#include <algorithm>

#include "common/AppState.h"
#include "common/Decimal.h"
#include "common/FormatTraits.h"
#include "common/Letters.h"

namespace zxft {

const std::array<uint16_t, 36> ZonariShares = {
    60, 60, 40, 35, 30, 40, 35, 30, 10, 20, 20, 40, 45, 30, 10, 35, 10, 45,  // A to R
    90, 60, 15, 30, 30, 10, 10, 10, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,  // S to 9
};

namespace {

std::string PadLeft(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// TotalSectors and PlaceSectors as the dialog shows them for the current
// DataAtCylinder; the planner's arithmetic is 32-bit unsigned throughout.
void ComputeRoom(InitState& st) {
    st.TotalSectors = st.Heads * st.SectorsPerTrack * st.Cylinders;
    st.PlaceSectors = st.TotalSectors - st.DataAtCylinder * st.SectorsPerCylinder;
}

}  // namespace

InitState MakeInitState(uint32_t heads, uint32_t sectorsPerTrack, uint32_t cylinders,
                        int32_t imageFormat) {
    InitState st;
    st.ImageFormat = imageFormat;
    st.Heads = heads;
    st.SectorsPerTrack = sectorsPerTrack;
    st.Cylinders = cylinders;
    st.DataAtCylinder = 1;
    st.SectorsPerCylinder = heads * sectorsPerTrack;
    ComputeRoom(st);
    // Cylinder 0 holds the table. With no cylinder at all there is nothing to
    // share out; "minus 1" would wrap round and plan 36 full zonaris on an
    // empty disk.
    st.AvailableCylinders = cylinders > 0 ? cylinders - 1 : 0;
    st.CarrySectors = 0;
    st.SelectedRow = kNoRowSelected;
    st.ZonariPlan = {};
    return st;
}

void PlanRow(InitState& st, int i) {
    const uint32_t spc = st.SectorsPerCylinder;
    const uint32_t q = st.AvailableCylinders * ZonariShares[i];
    uint32_t c = q / 1000;
    const uint32_t s = c * spc;
    if (s <= kMaxZonariSectors) {
        // The fraction of a cylinder that rounding down dropped goes forward,
        // and buys whole cylinders for this row while it adds up to one.
        st.CarrySectors += (q * spc) / 1000 - s;
        while (st.CarrySectors > spc - 1) {
            if ((c + 1) * spc > kMaxZonariSectors) break;
            ++c;
            st.CarrySectors -= spc;
        }
    } else {
        // Larger than a zonari can be: what is cut off goes forward instead.
        c = kMaxZonariSectors / spc;
        st.CarrySectors += s - c * spc;
    }
    st.ZonariPlan[i].PlanCylinders = c;
    const uint32_t size = c * spc;
    st.ZonariPlan[i].EntrySectors =
        static_cast<uint8_t>(std::min<uint32_t>(size / kSectorsPerEntrySector, kMaxEntrySectors));
}

void PlanLayout(InitState& st) {
    for (int i = 0; i < kZonariCount; ++i) PlanRow(st, i);
}

uint64_t LeadingDecimalLow8(const std::string& text) { return ScanDecimal(text).wrapped & 0xFF; }

uint8_t SetDataAtCylinder(InitState& st, uint64_t typed) {
    uint8_t d = static_cast<uint8_t>(typed & 0xFF);
    if (d == 0) d = 1;
    st.DataAtCylinder = d;
    ComputeRoom(st);
    st.SelectedRow = kNoRowSelected;
    return d;
}

uint64_t RowSizeSectors(const InitState& st, int i) {
    return static_cast<uint64_t>(st.ZonariPlan[i].PlanCylinders) * st.SectorsPerCylinder;
}

int64_t RowDataSectors(const InitState& st, int i) {
    return static_cast<int64_t>(RowSizeSectors(st, i)) - st.ZonariPlan[i].EntrySectors - 1;
}

uint32_t RowCatSlots(const InitState& st, int i) {
    const uint32_t perSector = ImageTraits(st.ImageFormat).CatEntriesPerSector;
    return static_cast<uint32_t>(st.ZonariPlan[i].EntrySectors) * perSector;
}

uint8_t RowCatSectors(const InitState& st, int i) {
    return static_cast<uint8_t>(st.ZonariPlan[i].EntrySectors + 1);
}

uint64_t UsedSectors(const InitState& st) {
    uint64_t used = 0;
    for (int i = 0; i < kZonariCount; ++i) used += RowSizeSectors(st, i);
    return used;
}

int64_t RoomSectors(const InitState& st) {
    return static_cast<int64_t>(st.TotalSectors) -
           static_cast<int64_t>(st.DataAtCylinder) * st.SectorsPerCylinder;
}

uint64_t PlanStartCylinder(const InitState& st, int i) {
    uint64_t c = st.DataAtCylinder;
    for (int k = 0; k < i; ++k) c += st.ZonariPlan[k].PlanCylinders;
    return c;
}

uint64_t PlanEndSector(const InitState& st) {
    uint64_t end = 3;  // the table and its copy
    for (int i = 0; i < kZonariCount; ++i) {
        const uint64_t first = PlanStartCylinder(st, i) * st.SectorsPerCylinder;
        end = std::max(end, first + std::max<uint64_t>(RowSizeSectors(st, i), RowCatSectors(st, i)));
    }
    return end;
}

uint64_t MediumShortfall(const InitState& st) {
    if (!st.MediumSectors) return 0;
    const uint64_t end = PlanEndSector(st);
    return end > *st.MediumSectors ? end - *st.MediumSectors : 0;
}

namespace {

// The deficit on the medium, cut to what a 64-bit count shows.
int64_t ShortfallSectors(const InitState& st) {
    return static_cast<int64_t>(std::min<uint64_t>(MediumShortfall(st), INT64_MAX / 2));
}

}  // namespace

int64_t FreeSectors(const InitState& st) {
    const int64_t free = RoomSectors(st) - static_cast<int64_t>(UsedSectors(st));
    const int64_t shortfall = ShortfallSectors(st);
    return shortfall > 0 ? std::min(free, -shortfall) : free;
}

int64_t SectorsToKb(const InitState& st, int64_t sectors) {
    return sectors / ImageTraits(st.ImageFormat).SectorsPerKb;
}

std::string FormatPlanLine(const InitState& st, int i) {
    std::string line(1, ZonariLetter(i));
    line += " - ";
    line += PadLeft(std::to_string(SectorsToKb(st, static_cast<int64_t>(RowSizeSectors(st, i)))), 5);
    line += " KB  ";
    line += PadLeft(std::to_string(RowCatSlots(st, i)), 4);
    return line;
}

std::string CapacityText(const InitState& st) {
    return std::to_string(SectorsToKb(st, st.TotalSectors)) + " KB";
}

std::string PlaceText(const InitState& st) {
    return std::to_string(SectorsToKb(st, RoomSectors(st))) + " KB";
}

std::string TotalSizesText(const InitState& st) {
    return std::to_string(SectorsToKb(st, static_cast<int64_t>(UsedSectors(st))));
}

std::string FreeText(const InitState& st) {
    int64_t kb = SectorsToKb(st, RoomSectors(st) - static_cast<int64_t>(UsedSectors(st)));
    // A shortfall is rounded up to whole KB: a plan that does not fit never
    // reads as 0 free.
    if (const int64_t shortfall = ShortfallSectors(st); shortfall > 0) {
        const int64_t perKb = ImageTraits(st.ImageFormat).SectorsPerKb;
        kb = std::min(kb, -((shortfall + perKb - 1) / perKb));
    }
    return std::to_string(kb);
}

namespace {

// A size in the dialog's KB, in the largest unit that keeps two figures:
// "680 KB", "13 MB", "3.9 GB" (1000 KB a MB, cut, not rounded up).
std::string SizeText(int64_t kb) {
    if (kb >= 1'000'000)
        return std::to_string(kb / 1'000'000) + "." + std::to_string(kb / 100'000 % 10) + " GB";
    if (kb >= 10'000) return std::to_string(kb / 1000) + " MB";
    return std::to_string(kb) + " KB";
}

}  // namespace

std::string MediumNoteText(const InitState& st, const std::string& medium) {
    // The product in full: TotalSectors keeps 32 bits of it.
    const uint64_t geometry = uint64_t{st.Cylinders} * st.Heads * st.SectorsPerTrack;
    if (!st.MediumSectors || *st.MediumSectors == geometry) return {};
    const auto kb = [&](uint64_t sectors) {
        return SizeText(SectorsToKb(st, static_cast<int64_t>(std::min<uint64_t>(sectors, INT64_MAX))));
    };
    return "The geometry " + std::to_string(st.Cylinders) + "/" + std::to_string(st.Heads) + "/" +
           std::to_string(st.SectorsPerTrack) + " is " + kb(geometry) + ", the " + medium + " " +
           kb(*st.MediumSectors) + ".";
}

std::string DataSizeText(const InitState& st, int i) {
    const int64_t data = RowDataSectors(st, i);
    // A zonari that its header and catalogue fill has no data room to show.
    if (data <= 0) return "-";
    return std::to_string(SectorsToKb(st, data));
}

std::string ShareText(const InitState& st, int i) {
    const int64_t room = RoomSectors(st);
    if (room <= 0) return "-";
    return std::to_string(static_cast<int64_t>(RowSizeSectors(st, i)) * 1000 / room);
}

std::string CatSlotsText(const InitState& st, int i) { return std::to_string(RowCatSlots(st, i)); }

}  // namespace zxft
