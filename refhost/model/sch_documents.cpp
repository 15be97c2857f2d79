/*
 * Library-only calls of a schematic library. Its library iterator is the server's ordinary child
 * iterator over the library itself, and its flags are plain fields read behind HostCall.
 */
#include "model/sch_documents.h"

namespace refhost {

kivo::Ref<kivo::ISch_Iterator> SchLibObject::CreateLibraryIterator() {
  HostCall("ISch_Lib.CreateLibraryIterator");
  return server->CreateIterator(*this);
}

bool SchLibObject::GetLibraryDisplayFlag() {
  HostCall("ISch_Lib.GetLibraryDisplayFlag");
  return libraryDisplayFlag;
}

void SchLibObject::SetLibraryDisplayFlag(bool value) {
  HostCall("ISch_Lib.SetLibraryDisplayFlag");
  libraryDisplayFlag = value;
}

bool SchLibObject::GetLibraryFlag() {
  HostCall("ISch_Lib.GetLibraryFlag");
  return libraryFlag;
}

}  // namespace refhost
