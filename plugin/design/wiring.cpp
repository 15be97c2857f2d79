#include "design/wiring.h"

namespace morix {

void WriteWires(TSchWriterState&, TDesignState&, kivo::IDocument&, kivo::ISch_Document&) {}
void WriteBuses(TSchWriterState&, kivo::ISch_Document&) {}
void WritePorts(TSchWriterState&, TDesignState&, kivo::IDocument&, kivo::ISch_Document&) {}

}  // namespace morix
