#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

/**
 * Takes the links of one scheme that the program hands to the desktop services, instead of a
 * browser, for as long as it lives.
 */
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    /// Catches every link whose scheme is the one of \a example.
    explicit UrlCatcher(const QUrl &example);
    ~UrlCatcher() override;
    UrlCatcher(const UrlCatcher &) = delete;
    UrlCatcher &operator=(const UrlCatcher &) = delete;

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);

private:
    QString scheme;
};
