#include "host/sch_server.h"

#include "format/names.h"
#include "host/host_binding.h"

namespace morix {

kivo::Ref<kivo::ISch_Server> SchServer() {
  kivo::IClient* client = Client();
  if (!client) return {};
  return kivo::Query<kivo::ISch_Server>(client->GetServerModule(L"SCH"));
}

kivo::Ref<kivo::ISch_BasicContainer> ObjectFromHandle(kivo::ObjectHandle handle) {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  return server ? server->ObjectFromHandle(handle) : nullptr;
}

std::string ConvertOverbar(const std::string& name) {
  if (name.empty()) return {};
  bool singleBackslashOverbar = false;
  if (kivo::Ref<kivo::ISch_Server> server = SchServer()) {
    if (kivo::Ref<kivo::ISch_Preferences> preferences = server->GetPreferences())
      singleBackslashOverbar = preferences->GetSingleBackslashOverbar();
  }
  return ConvertOverbar(name, singleBackslashOverbar);
}

}  // namespace morix
