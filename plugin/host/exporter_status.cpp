/*
 * Sends status and progress changes to the host's status bar through Send, which drops them when
 * there is no client or no status bar. Progress keeps one module-level state. BeginProgress resets
 * it, and StepProgress counts one step and sends one step code for each whole percent gained.
 * EndProgress closes the progress, then the status. StepProgress and EndProgress do nothing unless
 * a progress is active.
 */
#include "host/exporter_status.h"

#include <cmath>

#include "host/host_binding.h"
#include "host/host_text.h"
#include "platform/platform.h"

namespace morix {

using kivo::kProgressCaption;
using kivo::kProgressEnd;
using kivo::kProgressStep;
using kivo::kStatusBegin;
using kivo::kStatusEnd;
using kivo::kStatusText;

namespace {
ProgressState gProgress;

// One status change; nothing is sent without a client or a status bar.
void Send(int code, const std::string& text = std::string()) {
  kivo::IClient* client = Client();
  if (!client) return;
  kivo::Ref<kivo::IStatusBar> bar = client->GetStatusBar();
  if (bar) bar->SetStatusState(code, ToHost(text));
}
}  // namespace

const ProgressState& Progress() { return gProgress; }

void ShowWaitCursor() { platform::SetCursor(platform::Cursor::Wait); }
void ShowArrowCursor() { platform::SetCursor(platform::Cursor::Arrow); }

void SetStatusText(const std::string& text) { Send(kStatusText, text); }

void BeginStatus(const std::string& text) {
  Send(kStatusBegin);
  SetStatusText(text);
}

void ShowExportStatus() { BeginStatus("Exporting as Velt V16 ASCII design"); }

void ClearExportStatus() { Send(kStatusEnd); }

void BeginProgress(const std::string& caption, int total) {
  Send(kStatusBegin);
  Send(kProgressCaption, caption);
  gProgress = {true, total, 0, 0};
}

void StepProgress() {
  if (!gProgress.active) return;
  ++gProgress.current;
  int percent = 100;
  if (gProgress.total != 0) {
    // Halves go to the even neighbour (the default rounding mode).
    double exact = static_cast<double>(gProgress.current) * 100.0 / static_cast<double>(gProgress.total);
    percent = exact >= 100.0 ? 100 : static_cast<int>(std::nearbyint(exact));
  }
  // With total 3: step 1 gives 33.33 and rounds to 33, so 33 codes are sent. Step 2 gives 66.67
  // and rounds to 67, so 34 more are sent. Step 3 gives 100, so 33 more are sent. That is 100
  // codes in all. Steps past total stay capped at 100 and send none. A total of 0 jumps to 100 on
  // the first step.
  int gained = percent - gProgress.lastPercent;
  gProgress.lastPercent = percent;
  for (int i = 0; i < gained; ++i) Send(kProgressStep);
}

void EndProgress() {
  if (!gProgress.active) return;
  gProgress.active = false;
  Send(kProgressEnd);
  Send(kStatusEnd);
}

}  // namespace morix
