/*
 * Builds the tree and shares one overlay through two statics, both set before Builder::create()
 * runs.
 */
#include "app/Main.h"

#include "app/Builder.h"
#include "server/NetworkDebugDraw.h"

void Main::build(const std::shared_ptr<Main>& main) {
    overlay = std::make_shared<display::Sprite>();
    util::NetworkDebugDraw::overlay = overlay;
    main->builder = Builder::create();
    main->addChild(main->builder);
    main->addChild(overlay);
}
