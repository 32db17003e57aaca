#include "foundation/ui/RunningInstance.h"

#include <algorithm>

#include "foundation/text/CommandLine.h"
#include "foundation/text/FileUtils.h"
#include "platform/ipc/InstanceChannel.h"

namespace {

std::string g_base;
std::string g_ownAddress;

// Document projects open in the copy that gets them on its own command line.
bool IsProjectFile(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext == "vdpr";
}

} // namespace

void SetInstanceChannelBase(const std::string& base) { g_base = base; }

TInstanceWindow FindRunningInstance(uint8_t mode) {
    for (const std::string& address : platform::FindInstanceAddresses(g_base)) {
        if (address == g_ownAddress) continue;
        if (mode == rmAny) return address;
        const uint8_t question = mode == rmWithoutSettings ? irWithoutSettings : irCanOpen;
        if (SendInstanceRequest(address, question, 0) != 0) return address;
    }
    return {};
}

int64_t SendInstanceRequest(const TInstanceWindow& window, uint8_t code, int64_t argument) {
    if (window.empty()) return 0;
    platform::InstanceRequest req;
    req.Code = code;
    req.Argument = argument;
    int64_t answer = 0;
    return platform::SendInstanceMessage(window, req, answer) ? answer : 0;
}

int64_t SendInstanceFileRequest(const TInstanceWindow& window, uint8_t code, const std::string& path) {
    if (window.empty() || path.size() > platform::kMaxInstanceText) return 0;
    platform::InstanceRequest req;
    req.Code = code;
    req.Text = path;
    int64_t answer = 0;
    return platform::SendInstanceMessage(window, req, answer) ? answer : 0;
}

bool ForwardToRunningInstance(uint8_t startMode, const std::vector<std::string>& documents, bool printTo,
                              bool noPrintDialog) {
    const bool anyProject = std::any_of(documents.begin(), documents.end(), IsProjectFile);
    uint8_t mode;
    if (startMode == cmOpenDocuments && !anyProject) mode = rmOpen;
    else if (startMode == cmPrintDocuments && !printTo && !noPrintDialog && !anyProject) mode = rmPrint;
    else return false;
    const TInstanceWindow window = FindRunningInstance(mode);
    if (window.empty()) return false;
    const bool wasMinimized = SendInstanceRequest(window, irIsMinimized, 0) == 1;
    SendInstanceRequest(window, irRestore, 0);
    for (const std::string& doc : documents)
        SendInstanceFileRequest(window, mode == rmOpen ? irOpenFile : irPrintFile, doc);
    if (mode == rmPrint && wasMinimized) SendInstanceRequest(window, irMinimize, 0);
    return true;
}

bool ForwardToRunningInstance() {
    return ForwardToRunningInstance(CommandLineMode(), CommandLineDocuments(), HasSwitch(clsPrintTo),
                                    HasSwitch(clsNoPrintDialog));
}

struct TInstanceReceiver::Impl {
    std::unique_ptr<platform::InstanceListener> listener;
};

TInstanceReceiver::TInstanceReceiver(THandler handler) : impl_(std::make_unique<Impl>()) {
    impl_->listener = std::make_unique<platform::InstanceListener>(
        [h = std::move(handler)](const platform::InstanceRequest& r) -> int64_t {
            return h ? h(r.Code, r.Argument, r.Text) : 0;
        },
        g_base);
    if (impl_->listener->Listening()) g_ownAddress = impl_->listener->Address();
}

TInstanceReceiver::~TInstanceReceiver() {
    if (impl_->listener->Address() == g_ownAddress) g_ownAddress.clear();
}

bool TInstanceReceiver::Listening() const { return impl_->listener->Listening(); }
int TInstanceReceiver::Serve(int timeoutMs) { return impl_->listener->Serve(timeoutMs); }
void TInstanceReceiver::AttachToEventLoop() { impl_->listener->AttachToEventLoop(); }

bool OtherInstanceRuns() {
    for (const std::string& address : platform::FindInstanceAddresses(g_base))
        if (address != g_ownAddress) return true;
    return false;
}

void InstallOtherInstanceCheck() { SetOtherInstanceCheck(&OtherInstanceRuns); }
