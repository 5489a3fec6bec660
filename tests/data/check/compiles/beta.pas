unit Beta;

interface

implementation
uses Alpha;
end.
