// The zonari browser's controller (modal over the main window).
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "common/AppState.h"
#include "platform/Services.h"
#include "platform/UiHost.h"
#include "zonari/ImportPlan.h"
#include "zonari/Volume.h"

namespace zxft {

class Browser : public DialogController {
public:
    Browser(AppState& state, Services& services) : s_(state), svc_(services) {}

    bool OnInit(UiHost& host) override;  // OpenVolume
    bool OnCommand(UiHost& host, int id, int code) override;
    bool UsesProgramColours() const override { return false; }

    // Browsing and the selection.
    bool OpenVolume(UiHost& host);
    void ListZonaris(UiHost& host);
    void PickZonari(UiHost& host);
    void ListCatalogue(UiHost& host);
    void ShowUsage(UiHost& host);
    void PickFile(UiHost& host);
    void ClearSelection(UiHost& host);
    void CloseBrowser(UiHost& host);
    void RefreshCatalogue(UiHost& host);

    // Export and import.
    void ExportSelection(UiHost& host);
    void ImportFiles(UiHost& host);
    bool ImportArchive(UiHost& host, const std::string& path, const std::string& name,
                       ImportPlan& plan, std::size_t& sources);

    // Erase, geometry guess and the range hand-back.
    void EraseSelection(UiHost& host);
    void GuessGeometry(UiHost& host);
    void TakeZonariRange(UiHost& host);
    void ShowZonariCheck(UiHost& host);

    // The volume while the browser is open; nothing once it has closed.
    const Volume* OpenedVolume() const { return volume_.IsOpen() ? &volume_ : nullptr; }

private:
    // The browser reads its volume under a shared lock for as long as it is
    // open, and writes it (import, erase) under an exclusive one, so that no
    // other program changes a catalogue it has listed.
    bool ClaimVolume(UiHost& host, ClaimMode mode);
    void ShowDamage(UiHost& host, int zonari);
    void ShowOpenFailure(UiHost& host, const std::string& refusal, const std::string& notVolume);
    // Import and erase on a volume opened for reading only: refused in a box.
    bool RefusedReadOnly(UiHost& host);
    bool readOnly_ = false;
    AppState& s_;
    // The damage of the picked zonari on the status line, and the text it
    // took the place of.
    std::string damageShown_, statusBeforeDamage_;
    Services& svc_;
    // The volume the browser reads and writes, open from OnInit to its end.
    Volume volume_;
    std::unique_ptr<TargetClaim> claim_;
    friend class BrowserWriteClaim;
};

// Holds the browser's volume for writing while it lives, then for reading again.
class BrowserWriteClaim {
public:
    BrowserWriteClaim(Browser& b, UiHost& host) : b_(b), host_(host) {
        held_ = b_.ClaimVolume(host_, ClaimMode::Write);
    }
    ~BrowserWriteClaim() { b_.ClaimVolume(host_, ClaimMode::Read); }
    bool Held() const { return held_; }
    BrowserWriteClaim(const BrowserWriteClaim&) = delete;
    BrowserWriteClaim& operator=(const BrowserWriteClaim&) = delete;

private:
    Browser& b_;
    UiHost& host_;
    bool held_ = false;
};

}  // namespace zxft
