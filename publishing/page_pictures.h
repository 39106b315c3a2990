#pragma once
// The explanatory pictures of the follower and read pages, drawn rather than
// shipped as files.
#include <QImage>
#include <QSize>

// An article of an official account with the blue account name a worker taps
// to follow it (Image5 of the follower page).
QImage articleFollowPicture(const QSize& size);

// The account's page after the follow: followed, and one follower more
// (Image2 of the follower page).
QImage followedAccountPicture(const QSize& size);

// A web page whose read counter climbs as real visitors open it (Image6 of
// the read page).
QImage readCounterPicture(const QSize& size);
