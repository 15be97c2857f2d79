/*
 * Sets up and tears down the reference host around each plug-in test. The constructor points
 * TMPDIR at a scratch folder and fixes SOURCE_DATE_EPOCH. It then routes status output to the
 * recording display, clears the fault plan and installs a one-project design. The destructor
 * resets those runtime settings, drops any trace and clears the host.
 */
#include "plugin/plugin_fixture.h"

#include <filesystem>

#include "host/host_binding.h"

namespace morixtest {

namespace {
std::string TempBase() { return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : ""; }
}  // namespace

std::vector<int> RecordingDisplay::Codes() const {
  std::vector<int> codes;
  for (const auto& s : statuses) codes.push_back(s.code);
  return codes;
}

int RecordingDisplay::Count(int code) const {
  int n = 0;
  // A bool adds as 0 or 1, so this counts the statuses whose code matches.
  for (const auto& s : statuses) n += s.code == code;
  return n;
}

PluginTest::PluginTest() : temp_(TempBase()) {
  tmpdir_ = std::make_unique<testsupport::ScopedEnv>("TMPDIR", temp_.Path().string());
  epoch_ = std::make_unique<testsupport::ScopedEnv>("SOURCE_DATE_EPOCH", "1700000000");
  refhost::Runtime::Get().SetDisplay(&display_);
  refhost::Runtime::Get().SetFaultPlan({});
  Install(BasicDesign());
}

PluginTest::~PluginTest() {
  refhost::Runtime::Get().SetFaultPlan({});
  refhost::Runtime::Get().SetDisplay(nullptr);
  refhost::Runtime::Get().SetTrace(nullptr);
  refhost::Host::Get().Clear();
}

std::unique_ptr<refhost::DesignState> PluginTest::BasicDesign() {
  auto design = std::make_unique<refhost::DesignState>();
  auto project = std::make_unique<refhost::ProjectObject>();
  project->path = L"C:\\Designs\\Demo\\Demo.PrjPcb";
  // The flattened view points back at its own project; the pointer stays valid after the push
  // because only the unique_ptr moves, not the object.
  project->flattened.project = project.get();
  design->projects.push_back(std::move(project));
  design->currentProject = 0;
  return design;
}

void PluginTest::Install(std::unique_ptr<refhost::DesignState> design) {
  refhost::Host::Get().Install(std::move(design));
  // Binding follows installation, so each Install call rebinds the plug-in to the design just
  // installed.
  morix::BindHost();
}

}  // namespace morixtest
