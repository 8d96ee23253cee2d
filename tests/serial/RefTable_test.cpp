// The objects of a pass by id, in the small list and past it in the index.

#include <gtest/gtest.h>

#include <memory>

#include "serial/RefTable.h"
#include "serial/Schema.h"

namespace {

using serial::RefTable;
using serial::SerializablePtr;

SerializablePtr object() { return std::make_shared<serial::Schema>(serial::Blank{}); }

TEST(RefTable, FindsSetsAndErasesOnBothSidesOfTheIndex) {
    for (int count : {3, 200}) {
        SCOPED_TRACE(count);
        RefTable refs;
        std::vector<SerializablePtr> objs;
        for (int i = 0; i < count; ++i) {
            objs.push_back(object());
            refs.set(i * 7 - 50, objs.back());
        }
        for (int i = 0; i < count; ++i) {
            const SerializablePtr* got = refs.find(i * 7 - 50);
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, objs[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(refs.find(-51), nullptr);
        // Setting an id again replaces its object.
        auto other = object();
        refs.set(-50, other);
        EXPECT_EQ(*refs.find(-50), other);
        // Erasing moves the last entry into the gap; the rest stay found.
        refs.erase(-43);
        refs.erase(12345);
        EXPECT_EQ(refs.find(-43), nullptr);
        for (int i = 2; i < count; ++i) EXPECT_EQ(*refs.find(i * 7 - 50), objs[static_cast<size_t>(i)]) << i;
        refs.clear();
        EXPECT_EQ(refs.find(-50), nullptr);
        // Usable again after clearing, in the small list first.
        refs.set(9, other);
        EXPECT_EQ(*refs.find(9), other);
    }
}

}  // namespace
