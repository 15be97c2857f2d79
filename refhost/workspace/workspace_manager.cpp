// The host's workspace manager library.  The host loads it before any plug-in;
// plug-ins find GetWorkspace in it by name.
#include "kivo/clientapi.h"

extern "C" kivo::IWorkspace* KivoHost_Workspace();

extern "C" __attribute__((visibility("default"))) kivo::IWorkspace* GetWorkspace() { return KivoHost_Workspace(); }
