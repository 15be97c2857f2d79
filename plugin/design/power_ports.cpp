/*
 * Writes the definitions for the design's power ports in two passes that share w.PowerPortSymbols,
 * a registry keyed by power-port text. The symbols pass walks every power object of each exported
 * sheet. It registers each text once, either pointing at a symbol of the same name that the
 * library pass already wrote, or writing the drawing of the port's style. The component pass then
 * reads the registry in its order and writes one Power component definition per entry, so it has
 * to run after the symbols pass.
 */
#include "design/power_ports.h"

#include "format/names.h"
#include "host/exporter_status.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "platform/ascii.h"

namespace morix {

void WritePowerPortSymbols(TSchWriterState& w, TDesignState& d) {
  LogInformation("Start exporting the symbol definitions for power ports");
  for (const kivo::Ref<kivo::ISch_Document>& sheet : d.ExportedSheets) {
    ForEachObject(*sheet, kivo::KindBit(kivo::ePowerObject), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
      WritePowerPortSymbol(w, *Required<kivo::ISch_PowerObject>(object));
    });
  }
  LogWarning("End exporting the symbol defintions for power ports");
}

void WritePowerPortSymbol(TSchWriterState& w, kivo::ISch_PowerObject& powerObject) {
  // Texts longer than kMaxPowerText are cut, so ports whose texts share that prefix share one
  // symbol; a port reading VCC gets the symbol VCC_1_N.
  const std::string text = FromHost(powerObject.GetText()).substr(0, kMaxPowerText);
  const std::string symbolName = text + "_1_N";
  // A symbol of that name written by the library pass (a library component
  // named like the power net) stands for the port.  That pass records names
  // as they stand in the file, escaped, so the port's name is looked up as
  // it would be written.
  if (w.WrittenSymbolNames.Contains(QuotedBody(symbolName, TQuoting::Verbatim))) {
    if (!w.PowerPortSymbols.Contains(text)) w.PowerPortSymbols.Add(text, std::make_unique<TPPSymbolDef>(symbolName));
    return;
  }
  // The first port with a given text decides the drawing; later ports with that text, of any
  // style, reuse its symbol and write nothing.
  if (w.PowerPortSymbols.Contains(text)) return;
  w.Out.WritePowerSymbolDef(powerObject.GetStyle(), symbolName);
  w.PowerPortSymbols.Add(text, std::make_unique<TPPSymbolDef>(symbolName));
}

void WritePowerPortCompDefs(TSchWriterState& w) {
  LogInformation("Start exporting component definitions for power ports");
  const std::size_t count = w.PowerPortSymbols.Count();
  BeginProgress("Creating component definitions for power ports", static_cast<int>(count) + 1);
  for (std::size_t i = 0; i < count; ++i) {
    // The text is escaped, then upper-cased, then quoted as already escaped, so a registered vcc
    // becomes the component VCC.
    const std::string name = Quoted(AsciiUpperCase(EscapeQuoted(w.PowerPortSymbols.Strings(i))), TQuoting::PreEscaped);
    const std::string symbol = Quoted(w.PowerPortSymbols.Objects(i)->SymbolName, TQuoting::Verbatim);
    std::string block;
    block += "  (compDef " + name + "\r\n";
    block += "    (originalName " + name + ")\r\n";
    block += "    (compHeader\r\n";
    block += "      (sourceLibrary \"\")\r\n";
    block += "      (compType Power)\r\n";
    block += "      (numPins 1)\r\n";
    block += "      (numParts 1)\r\n";
    block += "      (refDesPrefix \"P\")\r\n";
    block += "    )\r\n";
    block +=
        "    (compPin \"1\" (pinName " + name + ") (partNum 1) (symPinNum 1) (gateEq 1) (pinEq 0) (pinType Power))\r\n";
    block += "    (attachedSymbol (partNum 1) (altType Normal) (symbolName " + symbol + ") )\r\n";
    block += "  )\r\n";
    w.Out.Put(block);
    StepProgress();
  }
  EndProgress();
  LogWarning("End exporting component definitions for powerports");
}

}  // namespace morix
