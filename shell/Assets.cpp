// Registration of the compiled-in pictures.
#include "shell/Assets.h"

#include <QtGlobal>

static void registerKotopalAssets()
{
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(start_pictures); // rendered at build time
}

namespace kotopal {
void initAssets()
{
    static const bool done = (registerKotopalAssets(), true);
    Q_UNUSED(done);
}
} // namespace kotopal
