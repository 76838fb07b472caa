package com.lumex.mynativeapp;

/** The host's command interface: the module implements it and answers each command at once. */
public interface Interface_Android_Lumex {
    String setCarType(String strType);

    String setCarPaint(int v);

    String setWheelType(int v);

    String setInteriorMaterial(int v);

    String setMSAA(int value);

    String setTargetFPS(int value);

    String setFX(boolean enable);

    String setConfigExtra(int id, float v);

    String setAssetBundlePath(String path);

    String clearCache();

    String setCar(String strName);

    String showCar();

    String removeCar();

    boolean isCarReady(String strName);

    String setView(int value);

    String setDriving(boolean value);

    String setOTA(boolean value);

    String setSentryMode(boolean value);

    String setDrivingSpeed(float value);

    String setLayout(int id, float offsetX, float offsetY, float fov);

    String setDefaultScene(int value);

    String setDoor(int index, float value);

    String setDoorWindow(int index, float value);

    String setTrunk(float value);

    String setTirePressure(int index, boolean value);

    String setCharger(int index, int value);

    String setTime(float value, boolean isAnim);

    String setRainy(float value, boolean isAnim);

    String setSnowy(float value, boolean isAnim);

    String setCloudy(float value, boolean isAnim);

    String setYin(float value, boolean isAnim);

    String setRenderExtraTime(float timeDefault, float timeFX);

    String setFloorReflection(boolean enable);

    String setSkySystem(boolean enable);

    String setLight(boolean value);

    String setLicense(String value);

    String setSun(boolean v);

    String setDarkTheme(boolean value);

    String setLightFlash(boolean value);

    String setSeatHeat(int index, int value);

    String setAirFlow(int value);

    String setAmbientScent(boolean value);
}
