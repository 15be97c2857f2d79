/*
 * Keeps the schematic server and the overbar preference in one module-level record while at least
 * one TSchServerScope lives. Scopes nest by counting, and the outermost destructor resets the
 * record, which releases the server reference. Outside any scope, every SchServer and
 * ConvertOverbar call asks the host again.
 */
#include "host/sch_server.h"

#include "format/names.h"
#include "host/host_binding.h"

namespace morix {

namespace {
struct TServerCache {
  int scopes = 0;
  bool haveServer = false;
  kivo::Ref<kivo::ISch_Server> server;
  bool haveOverbar = false;
  bool singleBackslashOverbar = false;
};
TServerCache gCache;

kivo::Ref<kivo::ISch_Server> LookUpServer() {
  kivo::IClient* client = Client();
  if (!client) return {};
  return kivo::Query<kivo::ISch_Server>(client->GetServerModule(L"SCH"));
}
}  // namespace

TSchServerScope::TSchServerScope() { ++gCache.scopes; }

TSchServerScope::~TSchServerScope() {
  if (--gCache.scopes == 0) gCache = TServerCache{};
}

kivo::Ref<kivo::ISch_Server> SchServer() {
  if (gCache.scopes == 0) return LookUpServer();
  // haveServer marks that the lookup ran, so a null answer is kept too and not asked again within
  // the scope.
  if (!gCache.haveServer) {
    gCache.server = LookUpServer();
    gCache.haveServer = true;
  }
  return gCache.server;
}

kivo::Ref<kivo::ISch_BasicContainer> ObjectFromHandle(kivo::ObjectHandle handle) {
  kivo::Ref<kivo::ISch_Server> server = SchServer();
  return server ? server->ObjectFromHandle(handle) : nullptr;
}

std::string ConvertOverbar(const std::string& name) {
  if (name.empty()) return {};
  // The preference is read once per scope. When there is no server or no preferences, the off
  // value is cached the same way.
  if (gCache.scopes > 0 && gCache.haveOverbar) return ConvertOverbar(name, gCache.singleBackslashOverbar);
  bool singleBackslashOverbar = false;
  if (kivo::Ref<kivo::ISch_Server> server = SchServer()) {
    if (kivo::Ref<kivo::ISch_Preferences> preferences = server->GetPreferences())
      singleBackslashOverbar = preferences->GetSingleBackslashOverbar();
  }
  if (gCache.scopes > 0) {
    gCache.haveOverbar = true;
    gCache.singleBackslashOverbar = singleBackslashOverbar;
  }
  return ConvertOverbar(name, singleBackslashOverbar);
}

}  // namespace morix
