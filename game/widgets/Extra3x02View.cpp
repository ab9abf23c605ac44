#include "game/widgets/Extra3x02View.hpp"

#include "engine/core/Coroutine.hpp"
#include "game/widgets/WairForSeconds.hpp"

void Extra3x02View::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    StopAllCoroutines();
    StartCoroutine(Extra());
}

void Extra3x02View::Close() {
    ViewBase::Close();
    StopAllCoroutines();
}

eng::Task Extra3x02View::Extra() {
    for (;;) {
        // The runner takes a plain record as "continue next frame"; the 600 is never waited.
        WairForSeconds step(600);
        (void)step;
        ++steps_;
        co_await eng::NextFrame();
    }
}
