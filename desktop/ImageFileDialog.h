// The file dialog for image files, with the filters and default extension
// of the format chosen in the radio buttons.
#pragma once
#include "common/AppState.h"
#include "common/FormatTraits.h"
#include "platform/UiHost.h"

namespace zxft {

inline FileDialogRequest ImageFileDialog(FileDialogRequest::Kind kind, int32_t imageFormat) {
    FileDialogRequest r;
    r.kind = kind;
    if (!ImageTraits(imageFormat).HasHeader()) {
        r.filters = {{"Raw Files (*.raw)", "*.raw"}, {"All Files (*.*)", "*.*"}};
        r.defaultExt = "raw";
    } else {
        r.filters = {{"Hdf Files (*.hdf)", "*.hdf"}, {"All Files (*.*)", "*.*"}};
        r.defaultExt = "hdf";
    }
    r.bufferChars = 260;
    return r;
}

}  // namespace zxft
