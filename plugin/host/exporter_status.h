// Status bar, progress and cursor while an export runs.  Every change is one
// SetStatusState call on the host's status bar.
#pragma once

#include <string>

#include "kivo/client.h"

namespace morix {

void ShowWaitCursor();
void ShowArrowCursor();

void SetStatusText(const std::string& text);
// A status of its own starts: code -3, then the text in pane 2.
void BeginStatus(const std::string& text);
void ShowExportStatus();
void ClearExportStatus();

void BeginProgress(const std::string& caption, int total);
void StepProgress();
void EndProgress();

// The progress state, for tests.
struct ProgressState {
  bool active = false;
  int total = 0;
  int current = 0;
  int lastPercent = 0;
};
const ProgressState& Progress();

}  // namespace morix
