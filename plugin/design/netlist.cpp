#include "design/netlist.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "format/keywords.h"
#include "format/names.h"
#include "format/numbers.h"
#include "host/host_text.h"
#include "host/iteration.h"
#include "host/sch_server.h"
#include "platform/ascii.h"
#include "sheet/graphic_converters.h"

namespace morix {

namespace {

bool IsFixedParameterName(const std::string& name) {
  return name == "Comment" || name == "RefDes" || name == "Type" || name == "Value";
}

// One attribute line of a component instance: the parameter's place relative
// to the component when it has one, else the short form.  `name` and `value`
// are already escaped.
void WriteInstanceAttr(TSchWriterState& w, const std::string& name, const std::string& value,
                       kivo::ISch_Parameter& parameter, kivo::TLocation component) {
  std::string line = w.Out.Indentation();
  line += "    (attr ";
  line += Quoted(name, TQuoting::PreEscaped);
  line += ' ';
  line += Quoted(value, TQuoting::PreEscaped);
  const kivo::TLocation p = parameter.GetLocation();
  if (p.X > 0 || p.Y > 0) {
    const kivo::Coord dx = CoordDifference(p.X, component.X);
    const kivo::Coord dy = CoordDifference(p.Y, component.Y);
    const int justify = HostJustifyToIndex(parameter.GetJustification());
    if (dx != 0 || dy != 0) {
      line += ' ';
      line += w.Out.Point(dx, dy);
      line += " (justify ";
      line += JustifyKeyword(justify);
      line += ")";
    }
  }
  line += " (textStyleRef \"";
  line += kDefaultStyle;
  line += "\") (constraintUnits string))";
  w.Out.PutLine(line);
}

void PutRecordLine(TSchWriterState& w, std::string_view text) {
  w.Out.PutIndentation();
  w.Out.PutLine(text);
}

// "<indent>(<keyword> "<text>")".
void PutValueLine(TSchWriterState& w, std::string_view indent, std::string_view keyword, const std::string& quoted) {
  w.Out.PutIndentation();
  w.Out.Put(indent);
  w.Out.Put("(");
  w.Out.Put(keyword);
  w.Out.Put(" ");
  w.Out.Put(quoted);
  w.Out.PutLine(")");
}

// ---- Component instances -------------------------------------------------------

void WriteNetlistComponent(TSchWriterState& w, kivo::IComponent& component) {
  kivo::Ref<kivo::ISch_Component> placed =
      kivo::Query<kivo::ISch_Component>(ObjectFromHandle(component.GetSchHandle()));
  if (!placed) return;
  const kivo::TLocation location = placed->GetLocation();

  PutRecordLine(w, "  (compInst " + Quoted(FromHost(component.GetDesignator()), TQuoting::Verbatim));
  std::string reference = EscapeQuoted(FromHost(component.GetLibraryReference()));
  ReplaceAll(reference, " ", "_");
  reference = ShortenName(reference, 30);
  // The cut turns escaping backslashes into '_'; a double quote left bare is
  // escaped again so the record stays well-formed.
  PutValueLine(w, "    ", "compRef", Quoted(AsciiUpperCase(reference), TQuoting::Verbatim));
  PutValueLine(w, "    ", "originalName", Quoted(reference, TQuoting::Verbatim));

  const int parameterCount = component.GetParameterCount();
  for (int i = 0; i < parameterCount; ++i) {
    kivo::Ref<kivo::IParameter> parameter = component.GetParameter(i);
    if (!parameter || FromHost(parameter->GetName()) != "Value") continue;
    const std::string value = FromHost(parameter->GetValue());
    if (value.empty()) continue;
    PutValueLine(w, "    ", "compValue", Quoted(value, TQuoting::Verbatim));
    break;
  }

  const std::string footprint = FromHost(component.GetFootprint());
  if (!footprint.empty())
    PutValueLine(w, "    ", "patternName",
                 Quoted(AsciiUpperCase(EscapeQuoted(ShortenName(footprint, 30))), TQuoting::PreEscaped));

  for (int i = 0; i < parameterCount; ++i) {
    kivo::Ref<kivo::IParameter> parameter = component.GetParameter(i);
    if (!parameter) continue;
    kivo::Ref<kivo::ISch_Parameter> object =
        kivo::Query<kivo::ISch_Parameter>(ObjectFromHandle(parameter->GetSchHandle()));
    if (!object) continue;
    const std::string name = FromHost(parameter->GetName());
    if (IsFixedParameterName(name)) continue;
    WriteInstanceAttr(w, AttributeName(name), EscapeQuoted(FromHost(parameter->GetValue())), *object, location);
  }
  PutRecordLine(w, "  )");
}

// The children of a component of one kind, in iterator order.
template <class T, class Visit>
void ForEachChild(kivo::ISch_Component& component, int kind, Visit&& visit) {
  ForEachObject(component, Kinds({kind}), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    if (kivo::Ref<T> child = kivo::Query<T>(object)) visit(*child);
  });
}

void WriteSheetComponent(TSchWriterState& w, kivo::ISch_Component& component) {
  if (component.GetHandle() == 0 || component.GetObjectKind() != kivo::eComponent) return;
  const kivo::TLocation location = component.GetLocation();

  kivo::Ref<kivo::ISch_Parameter> designator = component.GetDesignatorObject();
  PutRecordLine(
      w, "  (compInst " + Quoted(designator ? FromHost(designator->GetText()) : std::string(), TQuoting::Verbatim));
  std::string reference = EscapeQuoted(FromHost(component.GetLibraryName()));
  ReplaceAll(reference, " ", "_");
  PutValueLine(w, "    ", "compRef", Quoted(AsciiUpperCase(reference), TQuoting::PreEscaped));
  PutValueLine(w, "    ", "originalName", Quoted(reference, TQuoting::PreEscaped));

  // Every parameter must be one; a model link that is not one is passed over.
  std::vector<kivo::Ref<kivo::ISch_Parameter>> parameters;
  ForEachObject(component, Kinds({kivo::eParameter}), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    parameters.push_back(Required<kivo::ISch_Parameter>(object));
  });
  for (const auto& parameter : parameters) {
    if (FromHost(parameter->GetName()) != "Value") continue;
    const std::string value = FromHost(parameter->GetText());
    if (value.empty()) continue;
    PutValueLine(w, "    ", "compValue", Quoted(value, TQuoting::Verbatim));
    break;
  }

  bool modelFound = false;
  std::string pattern;
  ForEachChild<kivo::ISch_ModelLink>(component, kivo::eModelLink, [&](kivo::ISch_ModelLink& link) {
    if (modelFound) return;
    const std::string kind = FromHost(link.GetModelKind());
    if (!EqualsIgnoringAsciiCase(kind, "PCBLIB") && !EqualsIgnoringAsciiCase(kind, "VELTLIB")) return;
    if (!link.GetIsCurrent()) return;
    modelFound = true;
    pattern = FromHost(link.GetModelName());
  });
  if (!pattern.empty()) PutValueLine(w, "    ", "patternName", Quoted(AsciiUpperCase(pattern), TQuoting::Verbatim));

  for (const auto& parameter : parameters) {
    const std::string name = FromHost(parameter->GetName());
    if (IsFixedParameterName(name)) continue;
    WriteInstanceAttr(w, AttributeName(name), EscapeQuoted(FromHost(parameter->GetText())), *parameter, location);
  }
  PutRecordLine(w, "  )");
}

void WriteSheetOnlyComponents(TSchWriterState& w, kivo::ISch_Document& sheet) {
  ForEachObject(sheet, Kinds({kivo::eComponent}), [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) {
    kivo::Ref<kivo::ISch_Component> component = Required<kivo::ISch_Component>(object);
    if (component->GetComponentKind() == 2) WriteSheetComponent(w, *component);
  });
}

// ---- Power ports ---------------------------------------------------------------

void WritePowerInstance(TSchWriterState& w, TDesignState& d, kivo::ISch_BasicContainer& object,
                        const kivo::Ref<kivo::ISch_Document>& sheet) {
  kivo::Ref<kivo::ISch_PowerObject> power = kivo::Query<kivo::ISch_PowerObject>(&object);
  if (!power) return;
  // The instance is named and refers to its component definition by the
  // text as the power-port definitions cut it; the registry keeps it whole.
  const std::string netText = FromHost(power->GetText());
  const std::string text = netText.substr(0, kMaxPowerText);
  std::string base = text.find("GND") == std::string::npos ? "P" : "";
  base += CleanNetName(text);

  // One counter per base name, letters compared ignoring case, across the
  // whole design.
  int count = 1;
  if (TPowerObjectCounter* counter = d.PowerInstanceCounters.Find(base))
    count = ++counter->Count;
  else
    d.PowerInstanceCounters.Add(base, std::make_unique<TPowerObjectCounter>(1));
  const std::string name = base + FormatInt(count);

  const kivo::TLocation location = power->GetLocation();
  w.PowerObjectRegistry.Add(name, std::make_unique<TPowerObjectData>(location.X, location.Y, netText, sheet));

  const std::string quotedText = Quoted(text, TQuoting::Verbatim);
  PutRecordLine(w, "  (compInst " + Quoted(name, TQuoting::Verbatim));
  PutValueLine(w, "    ", "compRef", quotedText);
  PutValueLine(w, "    ", "originalName", quotedText);
  PutRecordLine(w, "  )");
}

void WritePowerInstances(TSchWriterState& w, TDesignState& d, const kivo::Ref<kivo::ISch_Document>& sheet) {
  ForEachObject(*sheet, Kinds({kivo::ePowerObject}),
                [&](const kivo::Ref<kivo::ISch_BasicContainer>& object) { WritePowerInstance(w, d, *object, sheet); });
}

void WriteComponentInstances(TSchWriterState& w, TDesignState& d, kivo::IDocument* flattened) {
  LogInformation("Start export of component instances");
  if (flattened) {
    const int count = flattened->GetComponentCount();
    for (int i = 0; i < count; ++i)
      if (kivo::Ref<kivo::IComponent> component = flattened->GetComponent(i)) WriteNetlistComponent(w, *component);
  }
  for (const auto& sheet : d.ExportedSheets)
    if (sheet) WritePowerInstances(w, d, sheet);
  for (const auto& sheet : d.ExportedSheets)
    if (sheet) WriteSheetOnlyComponents(w, *sheet);
  LogInformation("End export of component instances");
}

// ---- Nets ----------------------------------------------------------------------

std::string NodeLine(const std::string& designator, const std::string& pin) {
  std::string line = "    (node ";
  line += Quoted(designator, TQuoting::Verbatim);
  line += ' ';
  line += Quoted(pin, TQuoting::Verbatim);
  line += ")\r\n";
  return line;
}

void WriteNet(TSchWriterState& w, const std::string& name, const TNetNodes& nodes);

// The nets as they are collected, in the flattened design's order; a name
// that comes again is one net (names compared exactly), whose nodes follow
// in collection order.  Written in the file's net order at the end.
class TNetTable {
 public:
  explicit TNetTable(const TObjectList<TPowerObjectData>& registry) : registry_(registry) {
    // The power ports of each net text, letters folded, in registry order.
    for (std::size_t i = 0; i < registry.Count(); ++i)
      powerByText_[AsciiUpperCase(registry.Objects(i)->NetText)].push_back(i);
  }

  void Reserve(std::size_t nets) { collected_.reserve(nets); }

  void CollectNet(kivo::INet& net) {
    std::string name = FromHost(net.GetNetName());
    const int wires = net.GetWireCount();
    const int pins = net.GetPinCount();
    const int members = net.GetMemberCount();
    if (!(members > 1 || (pins >= 1 && wires >= 1) || wires > 1)) return;
    if (net.GetNetFlag2()) return;

    TNetNodes nodes;
    const int otherPins = net.GetOtherPinCount();
    for (int i = 0; i < pins; ++i) {
      if (kivo::Ref<kivo::INetItem> pin = net.GetPin(i))
        nodes.Nodes += NodeLine(FromHost(pin->GetPartDesignator()), FromHost(pin->GetPinNumber()));
    }
    for (int i = 0; i < otherPins; ++i) {
      kivo::Ref<kivo::INetItem> pin = net.GetOtherPin(i);
      if (pin && !pin->GetOtherKey().empty())
        nodes.Nodes += NodeLine(FromHost(pin->GetOtherDesignator()), FromHost(pin->GetPinNumber()));
    }
    collected_.push_back({std::move(name), std::move(nodes)});
  }

  // Net order: letters folded first, lower case before upper case when that
  // is the only difference, then byte by byte; the same on every machine.
  // Each name's folded text and case pattern are made once, so the sort
  // compares plain strings (the order of a sorted, case-sensitive string
  // list).  Equal names sort next to each other, in collection order, and
  // become one net: the first occurrence's nodes, then the power ports of
  // its name (a net joins them once), then the later occurrences' nodes.
  // Sorting the collected list once takes the place of a table looked up per
  // net, whose memory a large design scatters beyond the caches.
  void WriteInOrder(TSchWriterState& w) {
    struct TKey {
      std::string folded;
      std::string cases;  // '1' for an upper-case letter, '0' for any other byte
      std::size_t index;  // in collected_
    };
    std::vector<TKey> keys;
    keys.reserve(collected_.size());
    for (std::size_t k = 0; k < collected_.size(); ++k) {
      const std::string& name = collected_[k].first;
      TKey key{name, std::string(name.size(), '0'), k};
      for (std::size_t i = 0; i < key.folded.size(); ++i) {
        char& c = key.folded[i];
        if (c >= 'A' && c <= 'Z') {
          c = static_cast<char>(c - 'A' + 'a');
          key.cases[i] = '1';
        }
      }
      keys.push_back(std::move(key));
    }
    std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
      const int byFolded = a.folded.compare(b.folded);
      if (byFolded != 0) return byFolded < 0;
      const int byCases = a.cases.compare(b.cases);
      return byCases != 0 ? byCases < 0 : a.index < b.index;
    });
    for (std::size_t k = 0; k < keys.size();) {
      auto& [name, nodes] = collected_[keys[k].index];
      if (!registry_.Empty()) {
        auto power = powerByText_.find(AsciiUpperCase(name));
        if (power != powerByText_.end()) {
          for (std::size_t i : power->second) nodes.Nodes += NodeLine(registry_.Strings(i), "1");
        }
      }
      std::size_t next = k + 1;
      for (; next < keys.size() && collected_[keys[next].index].first == name; ++next)
        nodes.Nodes += collected_[keys[next].index].second.Nodes;
      WriteNet(w, name, nodes);
      k = next;
    }
  }

 private:
  const TObjectList<TPowerObjectData>& registry_;
  std::unordered_map<std::string, std::vector<std::size_t>> powerByText_;
  std::vector<std::pair<std::string, TNetNodes>> collected_;
};

void WriteNet(TSchWriterState& w, const std::string& name, const TNetNodes& nodes) {
  std::string text = w.Out.Indentation();
  text += "  (net ";
  text += Quoted(ConvertOverbar(name), TQuoting::Verbatim);
  text += "\r\n";
  text += nodes.Nodes;
  text += w.Out.Indentation();
  text += "  )\r\n";
  w.Out.Put(text);
}

void WriteNets(TSchWriterState& w, kivo::IDocument* flattened) {
  LogInformation("Start export of nets");
  if (flattened) {
    TNetTable table(w.PowerObjectRegistry);
    const int count = flattened->GetNetCount();
    table.Reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
      if (kivo::Ref<kivo::INet> net = flattened->GetNet(i)) table.CollectNet(*net);
    table.WriteInOrder(w);
  }
  LogInformation("End export of nets");
}

}  // namespace

void WriteNetlist(TSchWriterState& w, TDesignState& d) {
  LogInformation("Start export of netlist");
  PutRecordLine(w, "(netlist \"Netlist_1\"");
  kivo::Ref<kivo::IDocument> flattened = d.Project ? d.Project->GetFlattenedDocument() : nullptr;
  WriteComponentInstances(w, d, flattened.get());
  WriteNets(w, flattened.get());
  PutRecordLine(w, ")");
  w.Out.PutLine("");
  LogInformation("End export of netlist");
}

}  // namespace morix
