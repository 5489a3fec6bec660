unit Beta;

interface

implementation
uses Missing;
end.
