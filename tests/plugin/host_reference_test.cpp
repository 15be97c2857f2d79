// Counted host references: only an up-cast converts implicitly; the way down
// asks the object.
#include <gtest/gtest.h>

#include <type_traits>

#include "kivo/sch.h"
#include "model/sch_objects.h"

namespace {

using kivo::ISch_BasicContainer;
using kivo::ISch_GraphicalObject;
using kivo::ISch_Label;
using kivo::ISch_Parameter;
using kivo::ISch_Pin;
using kivo::Ref;

// A pin is a graphical object; a graphical object is not always a pin.
static_assert(std::is_convertible_v<Ref<ISch_Pin>, Ref<ISch_GraphicalObject>>);
static_assert(std::is_convertible_v<Ref<ISch_Parameter>, Ref<ISch_BasicContainer>>);
static_assert(!std::is_constructible_v<Ref<ISch_Pin>, Ref<ISch_BasicContainer>>);
static_assert(!std::is_constructible_v<Ref<ISch_Parameter>, Ref<ISch_Label>>);
static_assert(!std::is_constructible_v<Ref<ISch_Pin>, Ref<ISch_Parameter>>);

TEST(HostReferenceTest, QueryAnswersOnlyWhatTheObjectIs) {
  refhost::SchPinObject pin;
  refhost::SchParameterObject parameter(kivo::eParameter);
  const Ref<ISch_BasicContainer> anyPin(static_cast<ISch_BasicContainer*>(&pin));
  const Ref<ISch_BasicContainer> anyParameter(static_cast<ISch_BasicContainer*>(&parameter));
  EXPECT_EQ(kivo::Query<ISch_Pin>(anyPin).get(), static_cast<ISch_Pin*>(&pin));
  EXPECT_FALSE(kivo::Query<ISch_Pin>(anyParameter));
  EXPECT_TRUE(kivo::Query<ISch_Label>(anyParameter));
  // Up-casts keep the object and count it once more.
  const Ref<ISch_GraphicalObject> graphic = kivo::Query<ISch_Pin>(anyPin);
  EXPECT_EQ(graphic.get(), static_cast<ISch_GraphicalObject*>(&pin));
  EXPECT_EQ(pin.RefCount(), 2);
}

}  // namespace
