// Status bar, progress and cursor while an export runs.  Every change is one
// SetStatusState call on the host's status bar.
#pragma once

#include <string>

namespace morix {

// Status codes of the host's status bar.
enum StatusCode : int {
  kStatusText = 2,
  kStatusBegin = -3,
  kStatusEnd = -4,
  kProgressCaption = -5,
  kProgressEnd = -6,
  kProgressStep = -7,
};

void ShowWaitCursor();
void ShowArrowCursor();

void SetStatusText(const std::string& text);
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
