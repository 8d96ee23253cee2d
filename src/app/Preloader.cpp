/*
 * Builds the view with its progress and completion handlers already attached; both handlers are
 * empty, so loading events change nothing here.
 */
#include "app/Preloader.h"

#include "display/Event.h"
#include "display/ProgressEvent.h"
#include "display/Stage.h"

std::shared_ptr<Preloader> Preloader::create(const std::shared_ptr<display::Stage>& stage) {
    auto preloader = std::make_shared<Preloader>();
    // A null stage skips only the colour change.
    if (stage) stage->set_color(0x000000);
    preloader->addEventListener(display::ProgressEvent::PROGRESS, preloader, &Preloader::this_onProgress);
    preloader->addEventListener(display::Event::COMPLETE, preloader, &Preloader::this_onComplete);
    return preloader;
}
