/*
 * Registers the catcher for its scheme on construction, collects each URL delivered to open(), and
 * unregisters on destruction.
 */
#include "urlcatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(const QUrl &example)
    : scheme(example.scheme())
{
    QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl &url)
{
    urls.append(url);
}
