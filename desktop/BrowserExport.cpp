#include <cctype>
#include <optional>
#include <string>

#include "desktop/ShowOutcome.h"
#include "desktop/Browser.h"
#include "desktop/ShowMessage.h"
#include "desktop/BrowserIds.h"
#include "common/Utf8Path.h"
#include "zonari/Export.h"
#include "zonari/TzxWrite.h"

namespace zxft {

using namespace browser;

namespace {

bool EndsWith(const std::string& s, const char* end) {
    const std::size_t n = std::char_traits<char>::length(end);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != end[i]) return false;
    return true;
}

// The tape image's name and kind, asked in a save dialog that offers TAP and
// TZX. The name is offered without an extension, so that the kind the user
// picks gives it one; a name typed with .tap or .tzx keeps its own kind.
// Nothing: the user cancelled.
std::optional<TapeChoice> AskTapeChoice(UiHost& host, const TapeSurvey& survey,
                                        const std::string& sourcePath) {
    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Save;
    req.filters = {{"TAP tape image (*.tap)", "*.tap"}, {"TZX tape image (*.tzx)", "*.tzx"}};
    req.pathMustExist = true;
    req.hideReadOnly = true;
    req.initialName = survey.firstName;
    std::size_t filter = 0;
    const std::optional<std::string> path = host.FileDialog(req, &filter);
    if (!path || path->empty()) return std::nullopt;
    TapeChoice tape;
    tape.path = *path;
    if (EndsWith(tape.path, ".tzx")) {
        tape.format = TapeFormat::Tzx;
    } else if (!EndsWith(tape.path, ".tap")) {
        tape.format = filter == 1 ? TapeFormat::Tzx : TapeFormat::Tap;
        tape.path += filter == 1 ? ".tzx" : ".tap";
    }
    if (tape.format == TapeFormat::Tzx)
        tape.description = TzxDescription(FileNameOf(sourcePath),
                                          survey.zonaris);
    return tape;
}

}  // namespace

void Browser::ExportSelection(UiHost& host) {
    const bool plain = host.IsChecked(kSaveBin);
    TapeChoice tape;
    if (!plain) {
        const TapeSurvey survey = SurveyTapes(volume_, GeometryOf(s_), SelectionPicks(s_),
                                              s_.Browser.CurrentZonari);
        if (!survey.zonaris.empty()) {
            const std::optional<TapeChoice> chosen = AskTapeChoice(host, survey, s_.SourcePath);
            if (!chosen) return;
            tape = *chosen;
        }
    }
    // Files land in the process's current folder, which follows the folder
    // last chosen in a file dialog.
    const AskReplace ask = [&](const std::string& path) {
        MessageBoxRequest q = BoxFor(Msg::PcFileExists, path + " already exists. Replace it?");
        q.buttons = {"Replace", "Replace all", "Skip"};
        switch (host.ChooseButton(q)) {
            case 0: return ReplaceAnswer::Replace;
            case 1: return ReplaceAnswer::ReplaceAll;
            default: return ReplaceAnswer::Skip;
        }
    };
    const ExportResult r = zxft::ExportSelection(volume_, s_, svc_.storage, "", plain, ask, tape);
    if (r.createFailed) {
        // Nothing more can be saved there: the browser ends as with "Exit",
        // once the user has been told which file could not be made and why.
        ShowOutcome(host, ExportCreateFailed(r));
        volume_.Close();
        host.EndDialog(1);
        return;
    }
    ShowOutcome(host, ExportOutcome(s_, r), kStatusLine);
    s_.Browser.ClearOnNextPick = true;
}

}  // namespace zxft
