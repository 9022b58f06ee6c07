// The compiled-in pictures live in a static library; this makes sure they are registered.
#pragma once

namespace kotopal {
void initAssets();
}
