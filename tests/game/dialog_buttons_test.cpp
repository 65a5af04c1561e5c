// A dialog's buttons: the first listed button the touch hits is claimed as the click node,
// whatever lies on top; hidden or missing buttons are passed over; a miss clears the claim.
#include "GameFixture.h"

#include "shell/ToviBaseView.h"
#include "shell/ToviMainLayer.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

RefPtr<Node> box(const char* name, Vec2 at) {
    auto node = Node::create();
    node->setName(name);
    node->setContentSize({100, 100});
    node->setPosition(at);
    return node;
}

} // namespace

class DialogButtons : public GameFixture {};

TEST_F(DialogButtons, TheFirstListedButtonHitIsClaimedAndAMissClearsTheClaim) {
    boot();
    RefPtr<ToviBaseView> view = ToviBaseView::createView<ToviBaseView>();
    ToviMainLayer::getInstance()->addChild(view);
    auto ui = Node::create();
    view->addUINode(ui);
    // "a" and "b" overlap on 50..100; "hidden" lies over all of "a"; "group/d" is nested.
    ui->addChild(box("a", {0, 0}));
    ui->addChild(box("b", {50, 0}));
    ui->addChild(box("hidden", {0, 0}));
    ui->getChildByName("hidden")->setVisible(false);
    auto group = box("group", {300, 0});
    group->addChild(box("d", {0, 0}));
    ui->addChild(group);
    Node* a = ui->getChildByName("a");
    Node* b = ui->getChildByName("b");
    Node* d = group->getChildByName("d");

    auto expectClaim = [&](const char* what, Vec2 point, std::initializer_list<std::string_view> buttons,
                           Node* claimed) {
        view->setClickNode(ui);
        EXPECT_EQ(view->claimFirstHitButton(point, buttons), claimed) << what;
        EXPECT_EQ(view->getClickNode(), claimed) << what;
    };
    expectClaim("both hit: the first listed wins", {75, 50}, {"a", "b"}, a);
    expectClaim("both hit, listed the other way", {75, 50}, {"b", "a"}, b);
    expectClaim("only the second hit", {125, 50}, {"a", "b"}, b);
    expectClaim("a hidden button is passed over", {25, 50}, {"hidden", "a"}, a);
    expectClaim("a missing button is passed over", {25, 50}, {"ghost", "group/ghost", "a"}, a);
    expectClaim("a nested button by its path", {350, 50}, {"a", "group/d"}, d);
    expectClaim("a miss", {250, 50}, {"a", "b", "group/d"}, nullptr);
}
