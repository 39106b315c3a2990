# Addresses and contacts fixed at build time. The defaults make the local demo:
# everything on loopback, served by tolvaro-sim.
set(TOLVARO_PLATFORM_BASE "http://127.0.0.1:18080" CACHE STRING "Scheme and host of the platform")
set(TOLVARO_ANNOUNCEMENT_URL "http://127.0.0.1:16502/gg1.txt" CACHE STRING "Address of the announcement text")
set(TOLVARO_TUTORIAL_VIDEO_URL "http://127.0.0.1:18080/video.html" CACHE STRING "Web page of the tutorial video")
set(TOLVARO_SUPPORT_QQ "800012345" CACHE STRING "Support QQ number shown in the recharge window")
set(TOLVARO_OFFICIAL_HOST "mp.weixin.qq.com" CACHE STRING "Host of WeChat's official-account pages")
set(TOLVARO_SHORTLINK_HOST "url.cn" CACHE STRING "Host of Tencent's short-link service")
set(TOLVARO_CONNECT_TO "mp.weixin.qq.com:80:127.0.0.1:18081;url.cn:80:127.0.0.1:18081"
    CACHE STRING "';'-separated HOST:PORT:ADDR:PORT pairs applied to every request")
# No wait of the program may last forever; tests shorten these through Settings.
set(TOLVARO_CONNECT_TIMEOUT_SECONDS 15 CACHE STRING "Seconds a request waits for a connection")
set(TOLVARO_STALL_SECONDS 60 CACHE STRING "Seconds a request waits while the peer sends nothing")
set(TOLVARO_REQUEST_SECONDS 120 CACHE STRING "Seconds a request may last in all")
configure_file(${CMAKE_SOURCE_DIR}/net/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
