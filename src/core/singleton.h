#pragma once

// The two ways the program holds its long-lived service objects.
//
// Singleton<T>: the one T is created on first use (a static initialiser in the defining file makes that happen before
// main runs) and is never destroyed, so objects that log or lock at exit can still reach it.
//
// SingletonEx<T>: a base of T whose constructor registers the enclosing object as the instance. The object itself is
// created and owned by main; its destruction clears the pointer, so nothing reaches a destroyed instance.

template <class T>
class Singleton
{
public:
    virtual ~Singleton() = default;

    static T* instance()
    {
        static T* const object = new T;
        return object;
    }
};

template <class T>
class SingletonEx
{
public:
    SingletonEx() { s_instance = this; }
    virtual ~SingletonEx()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    SingletonEx(const SingletonEx&) = delete;
    SingletonEx& operator=(const SingletonEx&) = delete;

    // The cast waits until the object is asked for: in the base constructor the T part does not exist yet.
    static T* instance() { return static_cast<T*>(s_instance); }

private:
    static inline SingletonEx* s_instance = nullptr;
};
