// Registration of the compiled-in pictures.
#include "shell/Assets.h"

#include <QtGlobal>

static void registerKotopalAssets()
{
    Q_INIT_RESOURCE(assets);
}

namespace kotopal {
void initAssets()
{
    static const bool done = (registerKotopalAssets(), true);
    Q_UNUSED(done);
}
} // namespace kotopal
