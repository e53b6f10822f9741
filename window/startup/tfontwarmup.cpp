/*
 * Runs fontconfig's initialisation on a separate thread.
 */
#include "tfontwarmup.h"

#include <fontconfig/fontconfig.h>

TFontWarmUp::TFontWarmUp()
    : m_thread([] { FcInit(); })
{}

TFontWarmUp::~TFontWarmUp()
{
    finish();
}

void TFontWarmUp::finish()
{
    // False after the first join, so the destructor may call this again.
    if (m_thread.joinable())
        m_thread.join();
}
