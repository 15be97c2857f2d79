// The reference host's process-wide runtime: the gate every host operation
// passes (call counting and fault injection), the trace of what a plug-in did
// to the host, and the observers that show status, cursor and message boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace refhost {

// Which host calls fail.  A call fails when it is the `atCall`-th host call
// (counted from 1 since the plan was set) or when its operation name equals
// `operation` ("IClient.GetStatusBar").  With `once` only the first matching
// call fails; otherwise every matching call from then on fails.
struct FaultPlan {
  std::int64_t atCall = 0;  // 0: no call number
  std::string operation;    // empty: no operation name
  bool once = true;

  bool Empty() const { return atCall <= 0 && operation.empty(); }
  // Parses "call=N", "op=NAME", optionally followed by ",once" or ",always".
  // NAME must be one of the host's operations.  Returns nullopt and fills
  // `error` when the text is not such a plan.
  static std::optional<FaultPlan> Parse(std::string_view text, std::string& error);
};

// Whether `name` is the name of a host operation ("IClient.GetStatusBar").
bool IsHostOperation(std::string_view name);
// Every host operation's name, sorted.
std::span<const std::string_view> HostOperations();

// What the host shows a user.  The command-line host draws these on the
// terminal; tests record them.
struct Display {
  virtual ~Display() = default;
  virtual void StatusState(int /*code*/, const std::string& /*text*/) {}
  virtual void Cursor(const std::string& /*shape*/) {}
  virtual void MessageBox(const std::string& /*kind*/, const std::string& /*caption*/, const std::string& /*text*/) {}
};

class Runtime {
 public:
  static Runtime& Get() { return instance_; }

  // Every host operation calls this first.  Throws kivo::EHostError when the
  // fault plan says this call fails.  Inline: it runs for every value the
  // plug-in reads, and mostly only counts.
  void Call(const char* operation) {
    ++calls_;
    if (watching_) Watch(operation);
  }

  std::int64_t CallCount() const { return calls_; }
  void SetFaultPlan(const FaultPlan& plan);
  const FaultPlan& GetFaultPlan() const { return plan_; }
  // Whether the plan has made a call fail since it was set.
  bool FaultFired() const { return planSpent_; }
  // The operation names seen since the plan was set, for tests that sweep them.
  void SetRecordOperations(bool on) {
    recordOps_ = on;
    watching_ = recordOps_ || !plan_.Empty();
  }
  const std::vector<std::string>& RecordedOperations() const { return ops_; }

  // One line per thing the plug-in did to the host (no trace: nullptr).
  void SetTrace(std::ostream* out) { trace_ = out; }
  void Trace(std::string_view line);

  void SetDisplay(Display* display) { display_ = display; }
  Display& GetDisplay();

  // Counted references handed out and not yet released.
  std::int64_t& OutstandingRefs() { return refs_; }

 private:
  // Records the operation and applies the fault plan.
  void Watch(const char* operation);

  static Runtime instance_;
  std::int64_t calls_ = 0;
  std::int64_t refs_ = 0;
  FaultPlan plan_;
  bool planSpent_ = false;
  bool recordOps_ = false;
  bool watching_ = false;  // a plan is set or operations are recorded
  std::vector<std::string> ops_;
  std::ostream* trace_ = nullptr;
  Display* display_ = nullptr;
};

// Host texts are wide; the terminal, the trace and the plug-in's byte texts
// are UTF-8 here.
std::string Narrow(const std::wstring& text);
std::wstring Widen(std::string_view text);
// The host text of bytes read as Windows-1252, as the plug-in reads the
// parameter string: what it asks the host for when it names a path it was
// given.
std::wstring WidenWindows1252(std::string_view bytes);

}  // namespace refhost
