#pragma once
// Shader property identifiers of the environment, interned once. Safe to read from any thread.

namespace Environment {

struct Property {
    static const int ratio;                     // "ratio": fade of a sun, moon or star material
    static const int angleShootingStars;        // "angleShootingStars": float array, radians
    static const int timeShootingStar;          // "timeShootingStar": progress of the shooting star in flight
    static const int skyTex;                    // "skyTex": global sky-gradient target
    static const int skyTexOverride;            // "skyTexOverride": overcast gradient on the sky blit material
    static const int skyTexOverrideRatio;       // "skyTexOverrideRatio": overcast mix on the sky blit material
    static const int skyTime;                   // "skyTime": global time of day 0…1
    static const int skyRadius;                 // "skyRadius": global radius of the floor
    static const int _GlobalTime;               // "_GlobalTime": global days + time of day
    static const int skyColorOverride;          // "skyColorOverride": declared for shaders, never written
    static const int skyColor;                  // "skyColor": global horizon colour of the sky
    static const int colorSun;                  // "colorSun": global sun colour, alpha its strength
    static const int _FlatCloudsLightColor;     // "_FlatCloudsLightColor"
    static const int _FlatCloudsAmbientColor;   // "_FlatCloudsAmbientColor"
    static const int _FlatCloudsParams;         // "_FlatCloudsParams"
    static const int _Alpha;                    // "_Alpha": cloud layer opacity
    static const int isDarkTheme;               // "isDarkTheme": global 0 or 1
    // The floor's weather: global precipitation amounts (rain density × sky density, likewise snow).
    static const int rainDensity;               // "rainDensity"
    static const int snowDensity;               // "snowDensity"
    static const int face;                      // "face": cube face the sky cube material writes
};

}  // namespace Environment
