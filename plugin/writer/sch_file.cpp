/*
 * Ties a schematic export to the host's schematic server and runs the frame in order: open the
 * output, write the body, then mark it complete.
 */
#include "writer/sch_file.h"

#include "host/host_binding.h"
#include "host/host_text.h"

namespace morix {

kivo::Ref<kivo::ISch_Server> SchServer() {
  kivo::IClient* client = Client();
  if (!client) return {};
  return kivo::Query<kivo::ISch_Server>(client->GetServerModule(L"SCH"));
}

TVELTAsciiSchFile::TVELTAsciiSchFile(const std::string& targetFileName) : TVELTAsciiFile(targetFileName) {
  // Document stays null when there is no server or when the server holds no document under the
  // target path.
  if (kivo::Ref<kivo::ISch_Server> server = SchServer()) Document = server->GetSchDocument(ToHost(targetFileName));
}

bool TVELTAsciiSchFile::Export() {
  if (!OpenOutput()) return false;
  WriteBody();
  // Close is left to the caller; only Close moves the complete output onto the target.
  MarkComplete();
  return true;
}

void TVELTAsciiSchFile::WriteBody() {}

}  // namespace morix
