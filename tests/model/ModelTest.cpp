/*
 * Exercises products that can be ticked, the collection that stores them by name, and the removal
 * that takes the ticked ones out. A tick goes from a product through its collection to a listener,
 * whose call count the tests read. A removal lists the ticked products, plans, lets a hook change
 * ticks, and then hands over an outcome; no bundle on disk is involved. The collection's ticked
 * count is compared with a fresh walk of the stored products, because it has to stay right through
 * replacement, ticking before storing, and removal.
 */
#include "model/ProductDictionary.h"
#include "support/CaseNames.h"
#include "support/CountingListener.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

struct Collection {
    ProductTable table;
    CountingListener listener;
    // When false, the outcome handed over says that the removal never started.
    bool removalStarts = true;
    // Called with the listed products after planning and before the outcome, which is where a user
    // could still change ticks.
    std::function<void(const std::vector<Product*>&)> duringRemoval;
    // Declared last because it takes the addresses of the table and the listener, and so is
    // destroyed before them.
    InstalledProducts products{&table, &listener};

    // A removal of the ticked products as the window runs one: planned, carried out (every bundle
    // goes, or it never starts), then the outcome handed to the collection.
    void removeTicked()
    {
        // Taken before the hook runs, so the plan names what was ticked at the start whatever
        // changes afterwards.
        const std::vector<Product*> list = products.selectedProducts();
        RemovalPlan plan;
        for (const Product* p : list)
            plan.products.push_back({p->getBundleName(), {}, {}});
        if (duringRemoval)
            duringRemoval(list);
        products.removeSelectedProducts(plan,
                                        removalStarts ? RemovalOutcome::allRemoved({})
                                                      : RemovalOutcome::notStarted(RemovalStart::Kind::Dismissed));
    }

    Product* add(const QString& name)
    {
        auto product = std::make_unique<Product>(name, "1.0", &products);
        // Ownership moves to the collection on the next line. The pointer stays good until the
        // product is replaced under its name or taken out.
        Product* raw = product.get();
        products.setValue(std::move(product), name);
        return raw;
    }

    // The names of the products a removal would be planned for now, in that order.
    QStringList tickedNames() const
    {
        QStringList names;
        for (const Product* p : products.selectedProducts())
            names << p->getName();
        return names;
    }
};

TEST(Product, NewProductIsUntickedAndSilent)
{
    Collection c;
    Product* p = c.add("Echo");
    EXPECT_FALSE(p->getSelectedState());
    EXPECT_FALSE(p->tickBox()->isChecked());
    // Neither making a product nor storing it counts as a change of tick.
    EXPECT_EQ(c.listener.calls, 0);
    EXPECT_EQ(p->getName(), "Echo");
}

TEST(Product, MakeSelectedStoresExactlyTrueOrFalseAndNotifiesEveryTime)
{
    Collection c;
    Product* p = c.add("Echo");
    // Any value but zero means ticked, including negative ones, and must be stored as plain true.
    // The repeated zero checks that setting the same value still notifies, so six steps give six
    // calls.
    const struct {
        signed char flag;
        bool ticked;
    } steps[] = {{2, true}, {-1, true}, {1, true}, {0, false}, {0, false}, {127, true}};
    int expectedCalls = 0;
    for (const auto& s : steps) {
        p->makeSelected(s.flag);
        EXPECT_EQ(p->getSelectedState(), s.ticked) << int(s.flag);
        EXPECT_EQ(p->tickBox()->isChecked(), s.ticked) << int(s.flag);
        EXPECT_EQ(c.listener.calls, ++expectedCalls) << "the same value is notified again";
    }
}

TEST(Product, ClickingTheTickBoxFlipsAndNotifiesOnce)
{
    Collection c;
    Product* p = c.add("Echo");
    // The click lands at the centre of the tick box, so the row gets its real size and is shown
    // first.
    p->resize(Product::kWidth, Product::kHeight);
    p->show();
    QTest::mouseClick(p->tickBox(), Qt::LeftButton);
    EXPECT_TRUE(p->getSelectedState());
    EXPECT_TRUE(p->tickBox()->isChecked());
    EXPECT_EQ(c.listener.calls, 1);
    // Flips the tick just as the click did, here from ticked back to unticked, with a notice of
    // its own.
    p->select();
    EXPECT_FALSE(p->getSelectedState());
    EXPECT_FALSE(p->tickBox()->isChecked());
    EXPECT_EQ(c.listener.calls, 2);
}

TEST(Collection, ProductsOutliveATableThatNeverPlacedThem)
{
    // Held by pointer so that the table can be destroyed while the collection lives on.
    auto table = std::make_unique<ProductTable>();
    InstalledProducts products(table.get(), nullptr);
    products.setValue(std::make_unique<Product>("Echo", "1.0", &products), "Echo");
    table.reset();  // the products were made inside it, but belong to the collection
    ASSERT_TRUE(products.productFor("Echo"));
    EXPECT_EQ(products.productFor("Echo")->getName(), "Echo");
}

TEST(Collection, EmptyCountsAndSelectAllSendNothing)
{
    Collection c;
    EXPECT_EQ(c.products.getProductCount(), 0);
    EXPECT_EQ(c.products.getSelectedCount(), 0);
    c.products.selectAllProducts(1);
    EXPECT_EQ(c.listener.calls, 0);
}

TEST(Collection, StoringUnderOneNameKeepsTheSecond)
{
    Collection c;
    // A QPointer turns null when its object is destroyed, so it can be asked about the replaced
    // product where a raw pointer would dangle.
    QPointer<Product> first = c.add("Same");
    Product* second = c.add("Same");
    EXPECT_EQ(c.products.getProductCount(), 1);
    EXPECT_EQ(c.products.productFor("Same"), second);
    EXPECT_TRUE(first.isNull()) << "the replaced product is destroyed";
}

TEST(Collection, SelectAllNotifiesOncePerProductAndCountsAsItGoes)
{
    Collection c;
    for (const char* n : {"A", "B", "C", "D"})
        c.add(n);
    c.products.productFor("B")->makeSelected(1);
    // Ticking B has already sent a notice, which must not count toward the four expected below.
    c.listener.calls = 0;
    std::vector<qint64> seen;
    // Reads the count from inside the notice, so it has to be up to date before the listener is
    // called, not after the whole walk.
    c.listener.onCall = [&] { seen.push_back(c.products.getSelectedCount()); };
    c.products.selectAllProducts(1);
    EXPECT_EQ(c.listener.calls, 4) << "also for the product already ticked";
    EXPECT_EQ(c.products.getSelectedCount(), c.products.getProductCount());
    EXPECT_EQ(seen.back(), 4);
    c.products.selectAllProducts(0);
    // Four notices from ticking and four more from unticking.
    EXPECT_EQ(c.listener.calls, 8);
    EXPECT_EQ(c.products.getSelectedCount(), 0);
}

// The ticked count as a walk of the mapping gives it.
qint64 walkedCount(const InstalledProducts& products)
{
    qint64 ticked = 0;
    for (const QString& key : products.allKeys())
        ticked += products.productFor(key)->getSelectedState() ? 1 : 0;
    return ticked;
}

struct CountCase {
    const char* title;
    std::function<void(Collection&)> steps;
    qint64 ticked;
};

const CountCase kCountCases[] = {
    {"The same tick set again counts once",
     [](Collection& c) {
         c.add("A")->makeSelected(1);
         // 5 leaves the product ticked, and the two flips that follow go off and on again, so the
         // count ends at 1. Adding one per call instead of per change would overshoot.
         c.products.productFor("A")->makeSelected(5);
         c.products.productFor("A")->select();
         c.products.productFor("A")->select();
     },
     1},
    {"A ticked product replaced by an unticked one",
     [](Collection& c) {
         c.add("A")->makeSelected(1);
         // Replacing the product destroys a ticked one, so its share of the count has to go with
         // it.
         c.add("A");
     },
     0},
    {"A product ticked before it is stored counts once stored",
     [](Collection& c) {
         c.add("A");
         // Made with the collection but not stored in it: its tick may not count until setValue,
         // which also drops the unticked A it replaces.
         auto ticked = std::make_unique<Product>("A", "2.0", &c.products);
         ticked->makeSelected(1);
         EXPECT_EQ(c.products.getSelectedCount(), 0) << "not yet in the collection";
         c.products.setValue(std::move(ticked), "A");
     },
     1},
    {"Tick-all, then one unticked",
     [](Collection& c) {
         for (const char* n : {"A", "B", "C"})
             c.add(n);
         c.products.selectAllProducts(1);
         c.products.productFor("B")->makeSelected(0);
     },
     2},
    {"A removal that started leaves nothing ticked",
     [](Collection& c) {
         for (const char* n : {"A", "B", "C"})
             c.add(n)->makeSelected(1);
         // A and B are taken out and C stays unticked, so nothing ticked remains.
         c.products.productFor("C")->makeSelected(0);
         c.removeTicked();
     },
     0},
    {"Ticks changed while a removal runs count as they are when its outcome comes",
     [](Collection& c) {
         for (const char* n : {"A", "B", "C"})
             c.add(n)->makeSelected(1);
         c.add("D");
         c.removalStarts = false;
         c.duringRemoval = [&c](const std::vector<Product*>& list) {
             EXPECT_EQ(c.products.getSelectedCount(), 3);
             // The count starts at 3. Unticking the first gives 2, and the last goes off and on
             // again, so 2 must stand once the outcome says nothing was removed.
             list.front()->makeSelected(0);
             list.back()->makeSelected(0);
             list.back()->makeSelected(1);
         };
         c.removeTicked();
     },
     2},
    {"A product unticked while its removal runs is not taken out",
     [](Collection& c) {
         for (const char* n : {"A", "B"})
             c.add(n)->makeSelected(1);
         // Both products were planned, but the tick is looked at again when the outcome comes: the
         // first stays listed and just the second goes.
         c.duringRemoval = [](const std::vector<Product*>& list) { list.front()->makeSelected(0); };
         c.removeTicked();
         EXPECT_EQ(c.products.getProductCount(), 1);
     },
     0},
};

class KeptCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(KeptCount, IsWhatAWalkGives)
{
    Collection c;
    GetParam().steps(c);
    // The expected number alone could match by a shared mistake in the steps, so the kept count is
    // also held against a walk.
    EXPECT_EQ(c.products.getSelectedCount(), GetParam().ticked);
    EXPECT_EQ(c.products.getSelectedCount(), walkedCount(c.products));
}

INSTANTIATE_TEST_SUITE_P(Collection, KeptCount, ::testing::ValuesIn(kCountCases), ByTitle());

struct RemovalCase {
    const char* title;
    QStringList products;
    QStringList ticked;
    // Products whose tick is taken back before the removal; they must stay in the collection.
    QStringList untickedAgain;
};

const RemovalCase kRemovalCases[] = {
    {"An empty collection", {}, {}, {}},
    {"Nothing ticked", {"A", "B"}, {}, {}},
    {"Everything ticked", {"A", "B", "C"}, {"A", "B", "C"}, {}},
    {"Ticked then unticked stays", {"A", "B"}, {"A", "B"}, {"B"}},
    {"The second and third of three", {"A", "B", "C"}, {"B", "C"}, {}},
};

class TakesOut : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(TakesOut, ExactlyTheTickedProducts)
{
    const RemovalCase& k = GetParam();
    Collection c;
    for (const QString& n : k.products)
        c.add(n);
    for (const QString& n : k.ticked)
        c.products.productFor(n)->makeSelected(1);
    for (const QString& n : k.untickedAgain)
        c.products.productFor(n)->makeSelected(0);
    QStringList expectedGone = k.ticked;
    // For the case with A and B ticked and B unticked again, this leaves A, so one product of two
    // remains.
    for (const QString& n : k.untickedAgain)
        expectedGone.removeAll(n);
    // The lists are compared in order, so the cases name their ticked products in the order the
    // collection gives them.
    EXPECT_EQ(c.tickedNames(), expectedGone) << "what the removal is planned for";
    // The ticking above has already sent notices, so silence is measured from here.
    const int callsBefore = c.listener.calls;
    c.removeTicked();
    EXPECT_EQ(c.products.getProductCount(), k.products.size() - expectedGone.size());
    for (const QString& n : expectedGone)
        EXPECT_EQ(c.products.productFor(n), nullptr);
    EXPECT_EQ(c.listener.calls, callsBefore) << "no notice during the walk";
}

INSTANTIATE_TEST_SUITE_P(Removal, TakesOut, ::testing::ValuesIn(kRemovalCases), ByTitle());

TEST(Removal, ProductsComeBackTickedWhenTheRemovalDidNotStart)
{
    Collection c;
    c.removalStarts = false;
    for (const char* n : {"A", "B", "C"})
        c.add(n);
    // The pointer is kept to check afterwards that the product itself stayed, not a new one under
    // the same name.
    Product* b = c.products.productFor("B");
    b->makeSelected(1);
    EXPECT_EQ(c.tickedNames(), QStringList{"B"});
    c.removeTicked();
    EXPECT_EQ(c.products.getProductCount(), 3);
    EXPECT_EQ(c.products.productFor("B"), b) << "the same product, not a new one";
    EXPECT_TRUE(b->getSelectedState());
    EXPECT_EQ(c.products.getSelectedCount(), 1);
}

}  // namespace
