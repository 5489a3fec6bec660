unit Beta;

interface

implementation
uses Gamma;
end.
